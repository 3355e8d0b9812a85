// Random draws: random orders of positions, category draws, and a few
// statistical distribution routines.
//
// Every draw takes its numbers from the C library's rand(); the number of
// calls each operation makes, and their order, are part of its behaviour:
// runs repeat exactly only because of that.
#ifndef ONDREL_PROBABILITY_SAMPLING_H
#define ONDREL_PROBABILITY_SAMPLING_H

namespace Ondrel {

// A uniform real in [0, 1], both ends possible: one call of rand().
double uniformDraw();

// A table of n positions: a random permutation of 0..n-1, or n positions
// drawn with replacement.
class Sampling {
 public:
  Sampling(int n, bool withReplacement);
  ~Sampling();
  Sampling(const Sampling&) = delete;
  Sampling& operator=(const Sampling&) = delete;

  // The table itself (owned by this object).
  int* getPositionsTable() const { return table_; }
  int getSize() const { return n_; }

 private:
  int* table_ = nullptr;
  int n_ = 0;
};

// Draws of categories from category probabilities.
class Multinomial {
 public:
  // Copies the k probabilities and draws n categories at once.
  Multinomial(int n, int k, const double* probs);
  // Makes k random probabilities; room for n values, none drawn.
  Multinomial(int n, int k);
  virtual ~Multinomial();
  Multinomial(const Multinomial&) = delete;
  Multinomial& operator=(const Multinomial&) = delete;

  // Stores n and k and allocates the n values.
  void set(int n, int k);
  int getValue(int position) const { return values_[position]; }
  double* getProbs() const { return probs_; }
  int getN() const { return n_; }
  int getK() const { return k_; }
  // Draws one category and returns it.
  int setValue();
  // Fills the n values, each by setValue(), in order.
  void setAllValues();

 protected:
  Multinomial() = default;

  double* probs_ = nullptr;
  int* values_ = nullptr;
  int n_ = 0;
  int k_ = 0;
};

// A one-category multinomial: its value is the number of trials that did
// not succeed, so one trial yields 0 with probability p and 1 otherwise.
class Binomial : public Multinomial {
 public:
  // n values with success probability p, drawn at construction.
  Binomial(int n, double p);
  // p is one uniform number; no values are drawn.
  explicit Binomial(int n);

  double getP() const { return p_; }
  // One inverse-transform draw of the failures in n trials (one rand call).
  int random_binomial();

 private:
  double p_ = 0;
};

// Distribution routines (messages go to the standard error stream).
double gammai(double a, double x);
double gammq(double a, double x);
double gser(double a, double x);
double gcf(double a, double x);
double gamma_ln(double x);
double gamma(double x);
double pdfChiSquare(double x, int df);
double poz(double z);
double ex(double x);
double pdfTestChiSquare(double x, int df);
double cdfChiSquare(double x, int df);
double chiTest(const double* observed, const double* expected, int df);

}  // namespace Ondrel

#endif
