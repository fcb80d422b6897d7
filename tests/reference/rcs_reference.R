# Independent reference values for the regional-curve smoothers and growth-model fits.
# Run from this folder with:  Rscript rcs_reference.R
# Writes the small text files read by tests/test_rcs_reference.cpp. Every file is a list of
# blocks; a block is a header line "case <name> <n> <parameter>" followed by one line per
# point, with the columns named in the file's first comment line.

options(digits = 15)
set.seed(20261214)

# Data are rounded to 4 decimals, so the values written are what both sides read.
r4 <- function(v) round(v, 4)
# Fractions are handed over as the single-precision values the program uses.
f32 <- function(v) { x <- writeBin(v, raw(), size = 4); readBin(x, "double", size = 4) }

put_block <- function(con, name, n, par, cols) {
  cat(sprintf("case %s %d %.10g\n", name, n, par), file = con)
  m <- do.call(cbind, cols)
  for (i in seq_len(nrow(m))) cat(paste(sprintf("%.9g", m[i, ]), collapse = " "), "\n", file = con)
}

age_curve <- function(n, noise) {
  t <- seq_len(n)
  r4(1.8 * t^0.4 * exp(-0.045 * t) + 0.35 + rnorm(n, sd = noise))
}

# ---- lowess: R's stats::lowess is Cleveland's LOWESS; 2 robustness passes, delta 0 ----
con <- file("lowess_ref.txt", "w")
cat("# x-free: columns y ys (abscissae are 1..n)\n", file = con)
lw <- list(
  list("curve60_f03", age_curve(60, 0.08), 0.3),
  list("curve60_f075", age_curve(60, 0.08), 0.75),
  list("curve25_f05", age_curve(25, 0.05), 0.5),
  list("curve31_f1", age_curve(31, 0.05), 1.0),
  list("outlier40_f04", { y <- age_curve(40, 0.03); y[17] <- y[17] + 3; y }, 0.4),
  list("noise100_f025", r4(rnorm(100, 1, 0.3)), 0.25)
)
for (cs in lw) {
  y <- cs[[2]]; n <- length(y); f <- f32(cs[[3]])
  ys <- lowess(seq_len(n), y, f = f, iter = 2, delta = 0)$y
  put_block(con, cs[[1]], n, cs[[3]], list(y, ys))
}
close(con)

# ---- repeated running medians with the constant end rule, until no change (10 passes) ----
con <- file("runmed_ref.txt", "w")
cat("# columns y smoothed; parameter = odd window; header n; passes in the name\n", file = con)
rm_cases <- list(
  list("curve50", age_curve(50, 0.15), 5),
  list("curve50w9", age_curve(50, 0.15), 9),
  list("noise80w3", r4(rnorm(80, 1, 0.3)), 3),
  list("noise80w7", r4(rnorm(80, 1, 0.3)), 7)
)
for (cs in rm_cases) {
  x <- cs[[2]]; w <- cs[[3]]; passes <- 0
  for (k in 1:10) {
    y <- as.numeric(runmed(x, w, endrule = "constant", algorithm = "Stuetzle"))
    passes <- k
    if (sum(abs(x - y)) < 1e-6) break
    x <- y
  }
  put_block(con, sprintf("%s_passes%d", cs[[1]], passes), length(y), w, list(cs[[2]], y))
}
close(con)

# ---- start values: ordinary least squares on the linearised models ----
con <- file("startvalues_ref.txt", "w")
cat("# hughdi blocks: y; trailer line 'coef a c b a_rescaled'. gexp blocks: y; trailer 'coef a negrate'\n",
    file = con)
sv <- list(age_curve(70, 0.05), age_curve(45, 0.05))
for (j in seq_along(sv)) {
  y <- sv[[j]]; n <- length(y); t <- seq_len(n)
  ok <- y > 0
  fit <- lm(log(y[ok]) ~ log(t[ok]) + t[ok])
  al <- coef(fit)[[1]]; cc <- coef(fit)[[2]]; bb <- coef(fit)[[3]]
  a <- exp(al); yhat <- a * t^cc * exp(bb * t)
  fac <- sum(y) / sum(yhat)
  put_block(con, sprintf("hughdi%d", j), n, 0, list(y))
  cat(sprintf("coef %.12g %.12g %.12g %.12g\n", a, cc, bb, a * fac), file = con)
  fit2 <- lm(log(y[ok] / t[ok]) ~ t[ok])
  put_block(con, sprintf("gexp%d", j), n, 0, list(y))
  cat(sprintf("coef %.12g %.12g\n", exp(coef(fit2)[[1]]), -coef(fit2)[[2]]), file = con)
}
close(con)

# ---- growth models: least-squares minimum by nls (Gauss-Newton / port) ----
# The Hugershoff curve with a large asymptote is a case where the program's simplex (its
# fixed initial vertices and the asymptote held at 0 or above) stalls above the minimum;
# its block is named "_stalls" and the test only checks that the simplex stays above it.
con <- file("growthfit_ref.txt", "w")
cat("# columns y; trailer line 'ss <minimum sum of squares>'; parameter = model\n", file = con)
gm <- list(
  list(1, "model1", { t <- 1:80; r4(2.2 * exp(-0.035 * t) + 0.4 + rnorm(80, sd = 0.05)) },
       function(d) nls(y ~ a * exp(b * t) + dd, data = d, start = list(a = 2, b = -0.03, dd = 0.3))),
  list(2, "model2", { t <- 1:90; r4(0.5 * t * exp(-0.06 * t) + 0.3 + rnorm(90, sd = 0.05)) },
       function(d) nls(y ~ a * (t + s) * exp(b * (t + s)) + dd, data = d,
                       start = list(a = 0.5, b = -0.06, s = 0, dd = 0.3))),
  list(3, "model3_stalls", { t <- 1:100; r4(0.9 * t^0.7 * exp(-0.05 * t) + 0.3 + rnorm(100, sd = 0.05)) },
       function(d) nls(y ~ a * (t + s)^cc * exp(b * (t + s)) + dd, data = d,
                       start = list(a = 0.9, cc = 0.7, b = -0.05, s = 0.5, dd = 0.3),
                       algorithm = "port", lower = c(-Inf, -Inf, -Inf, -0.99, 0))),
  list(3, "model3", { t <- 1:120; r4(1.1 * t^0.5 * exp(-0.03 * t) + 0.02 + rnorm(120, sd = 0.04)) },
       function(d) nls(y ~ a * (t + s)^cc * exp(b * (t + s)) + dd, data = d,
                       start = list(a = 1.1, cc = 0.5, b = -0.03, s = 0.5, dd = 0.02),
                       algorithm = "port", lower = c(-Inf, -Inf, -Inf, -0.99, 0)))
)
for (cs in gm) {
  y <- cs[[3]]; d <- data.frame(t = seq_along(y), y = y)
  fit <- cs[[4]](d)
  put_block(con, cs[[2]], length(y), cs[[1]], list(y))
  cat(sprintf("ss %.12g\n", sum(residuals(fit)^2)), file = con)
  cat(sprintf("# nls parameters: %s\n", paste(sprintf("%.6g", coef(fit)), collapse = " ")), file = con)
}
close(con)
