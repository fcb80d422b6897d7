# Reference values for the variance stabilisation of a chronology, computed independently
# in R: stats::supsmu for the super smoother (a fixed span, so the bass control plays no
# part) and the smoothing spline written out as dense normal equations solved by solve()
# (the same formulation as spline_ref.py), not the program's band solver. Run from this
# folder with Debian's r-base-core:
#   Rscript stabilise_ref.R
# Writes stabilise_ref.txt: one record per line, "key v1 v2 ...". The tests read that file;
# this script is not run by CI.

out <- file("stabilise_ref.txt", "w")
put <- function(key, v) {
  cat(key, formatC(as.numeric(v), digits = 10, format = "g"), "\n", file = out)
}

# Smoothing parameter of a spline of S years (50% response at period S).
param <- function(S) { c <- cos(2 * pi / S); 6 * (c - 1)^2 / (c + 2) }
# Spline with stiffness stiff[i] years in row i (i = 1..n-2).
spl_rows <- function(y, stiff) {
  n <- length(y); m <- n - 2
  Q <- matrix(0, n, m)
  for (i in 1:m) { Q[i, i] <- 1; Q[i + 1, i] <- -2; Q[i + 2, i] <- 1 }
  A <- t(Q) %*% Q
  for (i in 1:m) {
    p <- param(stiff[i])
    A[i, i] <- A[i, i] + 4 / 3 * p
    if (i > 1) { A[i, i - 1] <- A[i, i - 1] + p / 3; A[i - 1, i] <- A[i - 1, i] + p / 3 }
  }
  g <- solve(A, t(Q) %*% y)
  as.vector(y - Q %*% g)
}

# Age-dependent stabilisation, for chronologies with fewer than 40 years of depth >= 5
# (super smoother of fixed span 0.3), the spline stiffening from 20 years by a year a row,
# the rising end held at the start of its rise, the spline again.
stabit_ref <- function(crn, depth) {
  n <- length(crn); rep5 <- depth >= 5; m <- sum(rep5)
  stopifnot(m < 40)
  if (m <= n %/% 3) { M1 <- mean(crn); S1 <- sd(crn) } else { M1 <- mean(crn[rep5]); S1 <- sd(crn[rep5]) }
  d <- crn - M1; sgn <- ifelse(d < 0, -1, 1); a <- abs(d)
  sm <- supsmu(1:n, a, span = 0.3)$y
  st <- 20 + (1:(n - 2)) - 1
  c1 <- spl_rows(sm, st)
  k <- 0; j <- n
  while (j >= 2 && c1[j] > c1[j - 1]) { k <- k + 1; j <- j - 1 }
  if (k > 0) c1[(n - k + 1):n] <- c1[n - k]
  c2 <- spl_rows(c1, st)
  s <- a / c2 * sgn
  if (m > n %/% 3) { M2 <- mean(s[rep5]); S2 <- sd(s[rep5]) } else { M2 <- mean(s); S2 <- sd(s) }
  s <- (s - M2) / S2 * S1 + M1; s[s < 0] <- 0
  list(curve = c2, stab = s, flat = k)
}

# Fixed-stiffness stabilisation over the years with depth > 0.
stabit1_ref <- function(crn, depth, nspl) {
  n <- length(crn); use <- depth > 0
  M <- mean(crn[use]); S <- sd(crn[use])
  a <- crn; d <- crn[use] - M; sgn <- ifelse(d < 0, -1, 1); a[use] <- abs(d)
  if (nspl < -9) nspl <- trunc(abs(nspl / 100 * n))
  curve <- spl_rows(a, rep(nspl, n - 2))
  s <- a[use] / curve[use] * sgn
  s <- (s - mean(s)) / sd(s) * S + M; s[s < 0] <- 0
  list(nspl = nspl, curve = curve, stab = s)
}

# A chronology about 1 whose spread falls over most of its length and grows again over
# its last sixth, so that the smooth of its absolute deviations rises at the end.
chron <- function(n, seed) {
  set.seed(seed)
  t <- (1:n) / n
  round(1 + (0.05 + 0.35 * (1 - t)^2 + 1.5 * pmax(0, t - 5 / 6)) * rnorm(n), 4)
}

# stabit, case "few": 150 years, 30 of depth >= 5 (targets: the whole chronology).
# stabit, case "rep": 90 years, 35 of depth >= 5 (more than a third: targets over those).
cases <- list(few = list(n = 150, seed = 61, rows = 1:30),
              rep = list(n = 90, seed = 62, rows = 20:54))
for (nm in names(cases)) {
  cs <- cases[[nm]]
  x <- chron(cs$n, cs$seed)
  depth <- rep(3, cs$n); depth[cs$rows] <- 6
  r <- stabit_ref(x, depth)
  stopifnot(r$flat > 0)
  put(paste0("st_", nm, "_x"), x); put(paste0("st_", nm, "_depth"), depth)
  put(paste0("st_", nm, "_curve"), r$curve); put(paste0("st_", nm, "_stab"), r$stab)
  put(paste0("st_", nm, "_flat"), r$flat)
}

# stabit1: 120 years, depth 0 in the first four and the last two (left out, but their
# values enter the spline); a 30-year spline and a 50% spline (60 years).
x <- chron(120, 63)
depth <- c(rep(0, 4), rep(4, 114), 0, 0)
put("s1_x", x); put("s1_depth", depth)
for (nspl in c(30, -50)) {
  r <- stabit1_ref(x, depth, nspl)
  key <- if (nspl > 0) "s1_y30" else "s1_p50"
  put(paste0(key, "_nspl"), r$nspl); put(paste0(key, "_curve"), r$curve)
  put(paste0(key, "_stab"), r$stab)
}
close(out)
