# Reference values for the super smoother from R's stats::supsmu (Friedman's published
# algorithm, computed in double precision), not from the program's code.
#
# Run from this folder with Debian's r-base-core:
#     Rscript supsmu_ref.R
# It writes supsmu_ref.txt. Each case is five lines:
#     case <name> <span> <alpha> <n>      (span 0 = cross-validated spans; names that
#                                          start with "periodic" are periodic smooths)
#     the n abscissae
#     the n weights
#     the n values (six significant digits)
#     the n smoothed values
# R returns one value per distinct abscissa; tied points share it.
set.seed(20261214)
lines <- character()
fmt <- function(v) paste(trimws(formatC(v, digits = 9, format = "g")), collapse = " ")
add <- function(name, x, y, w, span, alpha, periodic = FALSE) {
  y <- signif(y, 6)
  # supsmu orders tied abscissae by their values; hand it data already in that order
  o <- order(x, y)
  x <- x[o]; y <- y[o]; w <- w[o]
  s <- supsmu(x, y, wt = w, span = if (span > 0) span else "cv", bass = alpha,
              periodic = periodic)
  smo <- s$y[match(x, s$x)]
  lines <<- c(lines, sprintf("case %s %g %g %d", name, span, alpha, length(x)),
              fmt(x), fmt(w), fmt(y), fmt(smo))
}
rw <- function(n, noise = 0.3) {
  t <- seq_len(n)
  1.5 * exp(-0.01 * t) + 0.5 + 0.3 * sin(2 * pi * t / 23) + rnorm(n, 0, noise)
}
for (n in c(20, 39)) add(sprintf("fixed_n%d", n), seq_len(n), rw(n), rep(1, n), 0.3, 0)
add("fixed_n5", 1:5, rw(5), rep(1, 5), 0.3, 0)
add("span_n150", 1:150, rw(150), rep(1, 150), 0.2, 0)
for (n in c(40, 100, 250, 1000)) add(sprintf("cv_n%d", n), seq_len(n), rw(n), rep(1, n), 0, 0)
for (a in c(3, 9, 10)) add(sprintf("bass%g_n300", a), 1:300, rw(300), rep(1, 300), 0, a)
# ties and unequal weights
x <- sort(c(1:60, c(5, 5, 17, 30, 30, 30, 44)))
w <- round(runif(length(x), 0.5, 2), 2)
add("ties_n67", x, rw(length(x)), w, 0, 0)
add("ties_fixed_n67", x, rw(length(x)), w, 0.3, 0)
# periodic data on [0, 1] (cases named "periodic_...")
x <- sort(round(runif(120), 4))
add("periodic_cv_n120", x, sin(2 * pi * x) + rnorm(120, 0, 0.3), rep(1, 120), 0, 0, TRUE)
add("periodic_fixed_n120", x, cos(2 * pi * x) + rnorm(120, 0, 0.3), rep(1, 120), 0.3, 0, TRUE)
writeLines(lines, "supsmu_ref.txt")
