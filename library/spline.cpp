#include "spline.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace mvk {

namespace {

// Band constants of one matrix row: second sub-diagonal, first sub-diagonal, diagonal.
// C1 is the second-difference part (its last entry, -2, the middle weight of the second
// difference), C2 the part that is multiplied by the row's smoothing parameter.
constexpr double C1[4] = {1.0, -4.0, 6.0, -2.0};
constexpr double C2[3] = {0.0, 1.0 / 3.0, 4.0 / 3.0};
constexpr double kPi = 3.14159265358979323846;

// Checks the length; false (with the mark) when there are fewer than 4 values. A series
// longer than the work storage ends the program.
bool length_ok(SplineWork& w, int n, REAL* yhat) {
  if (n < 4) {
    yhat[0] = kFailFewValues;
    return false;
  }
  if (n > w.mxy) spline_length_stop(w);
  return true;
}

bool substitute(SplineWork& w, int n, const REAL* y, REAL* yhat);

bool not_pos_def(Console& con, const SplineWork& w, REAL* yhat) {
  yhat[0] = kFailNotPosDef;
  con.put(w.batch ? ">> SBR Spline: matrix not positive definite"
                  : ">> sbr spline: matrix not positive definite");
  return false;
}

// Solves the band system with the per-row parameters in w.par[0..n-3] and writes the
// fitted values. The data are read before each fitted value is written, so y may be yhat.
bool solve(Console& con, SplineWork& w, int n, const REAL* y, REAL* yhat) {
  if (!w.factor.make(w.par.data(), n - 2)) return not_pos_def(con, w, yhat);
  return substitute(w, n, y, yhat);
}

// Solution with the factor held in w.factor and the fitted values.
bool substitute(SplineWork& w, int n, const REAL* y, REAL* yhat) {
  const int m = n - 2;
  const double* L = w.factor.rows();
  double* u = w.rhs.data();

  // Right-hand side: second differences of the data; forward substitution L u = r.
  for (int i = 0; i < m; ++i) {
    double s = static_cast<double>(y[i]) + C1[3] * static_cast<double>(y[i + 1]) +
               static_cast<double>(y[i + 2]);
    if (i >= 2) s -= L[3 * i] * u[i - 2];
    if (i >= 1) s -= L[3 * i + 1] * u[i - 1];
    u[i] = s * L[3 * i + 2];
  }
  // Back substitution L' g = u, in place.
  for (int i = m - 1; i >= 0; --i) {
    double s = u[i];
    if (i + 1 < m) s -= L[3 * (i + 1) + 1] * u[i + 1];
    if (i + 2 < m) s -= L[3 * (i + 2)] * u[i + 2];
    u[i] = s * L[3 * i + 2];
  }

  // Fitted values: the data less the second difference of g on the data grid (g is 0
  // outside rows 0..m-1). The rows where all three terms exist run without a test.
  auto edge = [&](int k) {
    const double g2 = (k - 2 >= 0 && k - 2 < m) ? u[k - 2] : 0.0;
    const double g1 = (k - 1 >= 0 && k - 1 < m) ? u[k - 1] : 0.0;
    const double g0 = (k < m) ? u[k] : 0.0;
    yhat[k] = static_cast<REAL>(static_cast<double>(y[k]) - (g2 + C1[3] * g1 + g0));
  };
  const int inner_end = std::max(m, 2);
  for (int k = 0; k < std::min(2, n); ++k) edge(k);
  for (int k = 2; k < inner_end; ++k)
    yhat[k] = static_cast<REAL>(static_cast<double>(y[k]) - (u[k - 2] + C1[3] * u[k - 1] + u[k]));
  for (int k = inner_end; k < n; ++k) edge(k);
  return true;
}

}  // namespace

SplineFactor::SplineFactor(int mxy) : band_(3 * std::max(mxy, 0)), par_(mxy) {}

bool SplineFactor::make(const double* par, int m) {
  // Row i of the factor depends on the parameters of rows 0..i only, so the factor held
  // serves when its first m parameters are these. Its rows passed the pivot test with a
  // tolerance no larger than this call's, so they pass this one's; a factor holds no
  // parameter that is not a number.
  const std::size_t bytes = static_cast<std::size_t>(m) * sizeof(double);
  if (m <= m_ && std::memcmp(par, par_.data(), bytes) == 0) return true;
  m_ = -1;
  for (int i = 0; i < m; ++i) {
    if (std::isnan(par[i])) return false;  // a stiffness of 0 years
  }

  // Cholesky decomposition A = L L' row by row (band form of Martin and Wilkinson). Row i
  // keeps L(i,i-2), L(i,i-1) and the reciprocal of L(i,i).
  double* L = band_.data();
  const double tol = 1.0 / (16.0 * m);
  for (int i = 0; i < m; ++i) {
    const double p = par[i];
    double* row = L + 3 * i;
    double l2 = 0.0, l1 = 0.0;
    if (i >= 2) l2 = (C1[0] + C2[0] * p) * L[3 * (i - 2) + 2];
    if (i >= 1) {
      double s = C1[1] + C2[1] * p;
      if (i >= 2) s -= l2 * L[3 * (i - 1) + 1];
      l1 = s * L[3 * (i - 1) + 2];
    }
    const double diag = C1[2] + C2[2] * p;
    double q = diag;
    q -= l2 * l2;
    q -= l1 * l1;
    // A pivot that is zero, negative or too small to change the diagonal fails; one that is
    // not a number passes.
    if (diag + tol * q <= diag) return false;
    row[0] = l2;
    row[1] = l1;
    row[2] = 1.0 / std::sqrt(q);
  }
  std::memcpy(par_.data(), par, bytes);
  m_ = m;
  return true;
}

SplineWork::SplineWork(int mxy_, bool batch_)
    : mxy(mxy_), batch(batch_), rhs(mxy_), par(mxy_), factor(mxy_), params(mxy_) {}

void spline_length_stop(const SplineWork& w) {
  Console::stop(ProgramExit::Kind::Abnormal, {"",
                                w.batch ? " *** Series too long for spline subroutine ***"
                                        : " *** series too long for spline subroutine ***",
                                "  *** enlarge mxy parameter in subroutine ***", ""});
}

double spline_param(int S) {
  if (S == 0) return std::numeric_limits<double>::quiet_NaN();
  const double c = std::cos(2.0 * kPi / static_cast<double>(S));
  return 6.0 * (c - 1.0) * (c - 1.0) / (c + 2.0);
}

double SplineParamTable::of(int S) {
  if (S < 1 || S > 2 * mxy_ + 2) return spline_param(S);
  for (int t = static_cast<int>(table_.size()) + 1; t <= S; ++t) table_.push_back(spline_param(t));
  return table_[static_cast<std::size_t>(S - 1)];
}

bool spline(Console& con, SplineWork& w, int n, const REAL* y, REAL* yhat, REAL& p, int S) {
  if (!length_ok(w, n, yhat)) return false;
  const double pp = spline_param(S);
  p = static_cast<REAL>(pp);
  for (int i = 0; i < n - 2; ++i) w.par[i] = pp;
  return solve(con, w, n, y, yhat);
}

bool spline1(Console& con, SplineWork& w, int n, const REAL* y, REAL* yhat, int code) {
  if (!length_ok(w, n, yhat)) return false;
  const int s0 = code == 8 ? 20 : code;
  if (code == 9) {
    for (int i = 1; i <= n - 2; ++i) {
      int s = s0 + i - 1;
      if (s > n) s = n;
      w.par[i - 1] = w.params.of(s);
    }
  } else {
    const double pp = spline_param(s0);
    for (int i = 0; i < n - 2; ++i) w.par[i] = pp;
  }
  return solve(con, w, n, y, yhat);
}

bool spline2(Console& con, SplineWork& w, int n, const REAL* y, REAL* yhat, const int* s) {
  if (!length_ok(w, n, yhat)) return false;
  for (int i = 0; i < n - 2; ++i) w.par[i] = w.params.of(s[i]);
  return solve(con, w, n, y, yhat);
}

void lsmake(int n, int start, int* v) {
  v[0] = start;
  for (int i = 1; i < n; ++i) v[i] = v[i - 1] + 1;
}

int pctstiff(int code, int n) {
  const float r = std::fabs(static_cast<float>(code) / 100.0f * static_cast<float>(n));
  if (!(r < 2147483520.0f)) return r == r ? std::numeric_limits<int>::max() : 0;
  return static_cast<int>(r);
}

}  // namespace mvk
