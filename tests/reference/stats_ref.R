# Reference values for the chronology statistics, computed independently in R (double
# precision, base R and the stats package). Run from this folder:
#   Rscript stats_ref.R
# Writes stats_ref.txt: one record per line, "key v1 v2 ...". The tests read that file;
# this script is not run by CI.

out <- file("stats_ref.txt", "w")
put <- function(key, v) {
  cat(key, formatC(as.numeric(v), digits = 10, format = "g"), "\n", file = out)
}

# --- Tukey biweight (c = 7.5, four estimates from the median, scale unit fixed) ---------
biweight <- function(x, c = 7.5, iters = 4) {
  x <- sort(x); n <- length(x)
  M <- median(x); mad <- median(abs(x - M))
  t <- M
  for (k in 1:iters) {
    u <- (x - t) / (c * mad); a <- abs(u) < 1
    w <- (1 - u^2)^2
    t_new <- t + sum((x - t)[a] * w[a]) / sum(w[a])
    s <- n / sqrt(n - 1) * sqrt(sum(((x - t)^2 * (1 - u^2)^4)[a])) /
         abs(sum(((1 - u^2) * (1 - 5 * u^2))[a]))
    wts <- ifelse(a, w, 0)
    t <- t_new
  }
  list(loc = t, scale = s, weights = wts, eff = var(x) / s^2)
}
bw_x <- c(1.02, 0.87, 1.15, 0.93, 1.08, 2.60, 0.99, 1.21, 0.78, 1.04)
b <- biweight(bw_x)
put("bw_x", bw_x); put("bw_loc", b$loc); put("bw_scale", b$scale)
put("bw_weights", b$weights); put("bw_eff", b$eff)

# --- xbiwt: location constant 6, scale constant 9, 11 estimates --------------------------
xbiwt <- function(x) {
  x <- sort(x); n <- length(x); M <- median(x); mad <- median(abs(x - M))
  t <- M; res <- NULL
  for (k in 1:11) {
    v <- (x - t) / (9 * mad); u <- (x - t) / (6 * mad)
    av <- abs(v) < 1; au <- abs(u) < 1
    N <- sum(((x - t)^2 * (1 - v^2)^4)[av]); D <- sum(((1 - v^2) * (1 - 5 * v^2))[av])
    w <- (1 - u^2)^2
    t <- t + sum(((x - t) * w)[au]) / sum(w[au])
    s <- n / sqrt(n - 1) * sqrt(N) / abs(D)
    if (k == 1) res <- c(t, s)
  }
  c(t, s, res)
}
set.seed(11)
xb_x <- round(c(rnorm(25, 10, 2), 25, 31), 3)
put("xb_x", xb_x); put("xb_result", xbiwt(xb_x))

# --- descriptive statistics ------------------------------------------------------------
moments <- function(x) {
  n <- length(x); m <- mean(x); d <- x - m
  v <- sum(d^2) / (n - 1); sd <- sqrt(v)
  skew <- sum(d^3) / (sd^3 * n) * sqrt(n * (n - 1)) / (n - 2) * (8.5 / n + 1)
  kurt <- sum(d^4) / (v^2 * n) * n^2 * (n + 1) / ((n - 2) * (n - 1) * (n - 3))
  a <- (x[-1] + x[-n]) / 2
  ms <- sum(ifelse(a > 0, abs(diff(x) / a), 0)) / (n - 1)
  z <- d / sqrt(v * (n - 1) / n)
  ac1 <- sum(z[-1] * z[-n]) / n
  c(m, mean(abs(d)), sd, v, skew, kurt, ms, ac1)
}
set.seed(3)
mo_x <- round(exp(rnorm(40, 0, 0.4)), 4)
put("mo_x", mo_x); put("mo_stats", moments(mo_x))
# chronology form: years with depth 0 left out, pairs only between used neighbours
mo1_depth <- c(0, 0, 3, 4, 4, 5, 0, 6, 6, 6, 7, 7, 5, 5, 0, 2, 2, 2, 3, 0)
set.seed(5)
mo1_x <- round(runif(20, 0.5, 1.5), 4)
use <- mo1_depth > 0; xs <- mo1_x[use]; c1 <- length(xs); m1 <- mean(xs); d1 <- xs - m1
v1 <- sum(d1^2) / (c1 - 1); sd1 <- sqrt(v1)
pair <- use[-1] & use[-20]
a1 <- (mo1_x[-1] + mo1_x[-20]) / 2
ms1 <- sum(ifelse(pair & a1 > 0, abs(diff(mo1_x) / a1), 0)) / sum(pair)
z1 <- (mo1_x - m1) / sqrt(v1 * (c1 - 1) / c1)
ac11 <- sum((z1[-1] * z1[-20])[pair]) / sum(pair)
put("mo1_x", mo1_x); put("mo1_depth", mo1_depth)
put("mo1_stats", c(m1, mean(abs(d1)), sd1, v1,
                   sum(d1^3) / (sd1^3 * c1) * sqrt(c1 * (c1 - 1)) / (c1 - 2) * (8.5 / c1 + 1),
                   sum(d1^4) / (v1^2 * c1) * c1^2 * (c1 + 1) / ((c1 - 2) * (c1 - 1) * (c1 - 3)),
                   ms1, ac11))

# --- residual indices keep the ratios' mean and standard deviation -----------------------
set.seed(8)
ci_curve <- round(seq(2.5, 0.8, length.out = 30), 4)
ci_x <- round(ci_curve * exp(rnorm(30, 0, 0.25)), 4)
rat <- ci_x / ci_curve; res <- ci_x - ci_curve
idx <- (res - mean(res)) / sd(res) * sd(rat) + mean(rat); idx[idx < 0] <- 0
put("ci_x", ci_x); put("ci_curve", ci_curve); put("ci_idx", idx)

# --- running RBAR and EPS ---------------------------------------------------------------
# Eight series in calendar rows, years 1001..1060, staggered ranges; a shared signal plus
# noise, one series running against the signal so that its correlations are negative.
set.seed(21)
ify <- 1001; ily <- 1060; nyrs <- ily - ify + 1
first <- c(1001, 1001, 1005, 1010, 1001, 1020, 1030, 1003)
last  <- c(1060, 1050, 1060, 1060, 1040, 1060, 1060, 1058)
sig <- rnorm(nyrs)
X <- matrix(NA, nyrs, 8)
for (j in 1:8) {
  rows <- (first[j] - ify + 1):(last[j] - ify + 1)
  s <- if (j == 5) -sig else sig
  X[rows, j] <- round(1 + 0.3 * s[rows] + 0.25 * rnorm(length(rows)), 4)
}
depth <- rowSums(!is.na(X))
chron <- rowMeans(X, na.rm = TRUE)
win <- 11
cent <- c(); segs <- NULL
for (ys in ify:(ily - win + 1)) {
  rows <- (ys - ify + 1):(ys - ify + win)
  rs <- c()
  for (i in 1:7) for (j in (i + 1):8) {
    if (max(first[i], first[j]) <= ys && min(last[i], last[j]) >= ys + win - 1) {
      r <- cor(X[rows, i], X[rows, j])
      if (r > 0) rs <- c(rs, r)
    }
  }
  if (length(rs) >= 3) {
    rb <- mean(rs); sdv <- sd(rs); m <- sum(!is.na(X[rows, ])) / win
    segs <- rbind(segs, c(ys + win %/% 2, length(rs), rb, sdv, sdv / sqrt(length(rs)),
                          rb / ((1 - rb) / m + rb), m))
  }
}
rbar1 <- rep(NA, nyrs)
rbar1[segs[, 1] - ify + 1] <- segs[, 3]
fr <- segs[1, 1] - ify + 1; lr <- segs[nrow(segs), 1] - ify + 1
rbar1[1:fr] <- segs[1, 3]; rbar1[lr:nyrs] <- segs[nrow(segs), 3]
rbar2 <- ave(rbar1, cumsum(c(1, diff(depth) != 0)))
neff1 <- depth / ((depth - 1) * rbar1 + 1); neff2 <- depth / (1 + (depth - 1) * rbar2)
M <- mean(chron)
put("rb_first", first); put("rb_last", last); put("rb_win", win)
for (j in 1:8) put(sprintf("rb_x%d", j), X[(first[j] - ify + 1):(last[j] - ify + 1), j])
put("rb_chron", chron); put("rb_depth", depth)
put("rb_rbar1", rbar1); put("rb_neff1", neff1); put("rb_rbar2", rbar2); put("rb_neff2", neff2)
put("rb_eps1", depth * rbar1 / (1 - rbar1 + depth * rbar1))
put("rb_stab1", (chron - M) * sqrt(rbar1 * neff1) + M)
put("rb_stab2", (chron - M) * sqrt(rbar2 * neff2) + M)
put("rb_nseg", nrow(segs))
for (c in 1:7) put(sprintf("rb_seg%d", c), segs[, c])

# --- Blackman-Tukey spectrum: autocovariances, cosine transform, Hamming window --------
bt <- function(x, L, dt = 1, trend = FALSE, c = 0) {
  N <- length(x)
  if (c != 0) x <- c(x[-1] - c * x[-N], c * x[N] - x[1])
  m <- mean(x); v <- mean((x - m)^2)
  if (!trend) { x <- x - m } else { v <- v + m^2 }
  acv <- sapply(1:L, function(k) sum(x[(k + 1):N] * x[1:(N - k)]) / (N - k))
  if (trend) {
    q <- (N + 2) %/% 3
    b <- sum(x[(N - q + 1):N] - x[1:q]) / (dt * (N - q) * q)
    v <- v - m^2 - b^2 * N^2 * dt^2 / 12
    k <- 1:L
    acv <- acv - m^2 - ((N - 2 * k) * N - 2 * k^2) * dt^2 * b^2 / 12
  }
  j <- 0:L; w <- pi * j / L
  raw <- sapply(j, function(jj) (2 * dt / pi) * (0.5 * v +
         sum(acv[-L] * cos((1:(L - 1)) * pi * jj / L)) + 0.5 * acv[L] * cos(jj * pi)))
  sp <- raw
  sp[1] <- 0.54 * raw[1] + 0.46 * raw[2]
  sp[L + 1] <- 0.46 * raw[L] + 0.54 * raw[L + 1]
  for (i in 2:L) sp[i] <- 0.23 * (raw[i - 1] + raw[i + 1]) + 0.54 * raw[i]
  if (c != 0) sp <- sp / (1 - 2 * c * cos(w) + c^2)
  list(freq = j / (2 * L * dt), spec = sp, var = v, acv = acv)
}
set.seed(31)
sp_x <- round(as.numeric(arima.sim(list(ar = 0.6), n = 120)) + 1 + 0.004 * (1:120), 4)
s0 <- bt(sp_x, 30)
put("sp_x", sp_x); put("sp_freq", s0$freq); put("sp_spec", s0$spec); put("sp_var", s0$var)
put("sp_acv", s0$acv)
s1 <- bt(sp_x, 30, trend = TRUE)
put("sp_trend_spec", s1$spec); put("sp_trend_var", s1$var)
s2 <- bt(sp_x, 30, dt = 2, c = 0.4)
put("sp_pw_spec", s2$spec); put("sp_pw_freq", s2$freq)

# --- adaptive power transform -----------------------------------------------------------
pt <- function(x) {
  L <- x[-1]; D <- abs(diff(x)); ok <- L > 0 & D > 0
  b <- coef(lm(log(D[ok]) ~ log(L[ok])))[2]
  p <- min(1 - b, 1); if (p < 0.05) p <- 0
  y <- if (p > 0) pmax(x, 0.01)^p else ifelse(x > 0, log(x), log(0.05))
  list(p = p, y = (y - min(y)) * (max(x) - min(x)) / (max(y) - min(y)) + min(x))
}
set.seed(41)
lvl <- exp(seq(log(3), log(0.4), length.out = 80))
pt_x <- round(lvl * exp(rnorm(80, 0, 0.35)), 3)
pt_x[c(17, 52)] <- 0
pt_x[30] <- pt_x[29]
r <- pt(pt_x)
put("pt_x", pt_x); put("pt_power", r$p); put("pt_y", r$y)

# --- Burg coefficients (stats::ar.burg) for the autoregressive end extension ------------
set.seed(51)
ar_x <- round(as.numeric(arima.sim(list(ar = c(0.5, -0.3)), n = 60)), 4)
a <- ar.burg(ar_x - mean(ar_x), aic = FALSE, order.max = 6, demean = FALSE)
put("ar_x", ar_x); put("ar_cof6", a$ar)
close(out)
