"""The cubic smoothing spline of S years in plain Python (double precision, no third-party
modules), shared by the reference scripts of this folder. Reinsch's form: with Q the
n x (n-2) second-difference matrix and R the tridiagonal matrix (4/3 on the diagonal, 1/3
beside it) times p = 6 (c - 1)^2 / (c + 2), c = cos(2 pi / S), the fit is
g = y - Q (Q'Q + pR)^-1 Q'y, solved by dense Gaussian elimination with partial pivoting.
"""
import math


def solve(A, b):
    n = len(b)
    M = [row[:] + [b[i]] for i, row in enumerate(A)]
    for c in range(n):
        piv = max(range(c, n), key=lambda r: abs(M[r][c]))
        M[c], M[piv] = M[piv], M[c]
        for r in range(c + 1, n):
            f = M[r][c] / M[c][c]
            if f != 0.0:
                for k in range(c, n + 1):
                    M[r][k] -= f * M[c][k]
    x = [0.0] * n
    for r in range(n - 1, -1, -1):
        x[r] = (M[r][n] - sum(M[r][k] * x[k] for k in range(r + 1, n))) / M[r][r]
    return x


def spline(y, S):
    n = len(y)
    m = n - 2
    c = math.cos(2 * math.pi / S)
    p = 6 * (c - 1) ** 2 / (c + 2)
    # Q'Q (pentadiagonal) + p R
    A = [[0.0] * m for _ in range(m)]
    q = [1.0, -2.0, 1.0]
    for i in range(m):
        for j in range(max(0, i - 2), min(m, i + 3)):
            A[i][j] = sum(q[r - i] * q[r - j] for r in range(max(i, j), min(i, j) + 3))
        A[i][i] += 4.0 / 3.0 * p
        if i > 0:
            A[i][i - 1] += p / 3.0
            A[i - 1][i] += p / 3.0
    qty = [y[i] - 2 * y[i + 1] + y[i + 2] for i in range(m)]
    g = solve(A, qty)
    qg = [0.0] * n
    for i in range(m):
        qg[i] += g[i]
        qg[i + 1] -= 2 * g[i]
        qg[i + 2] += g[i]
    return [y[i] - qg[i] for i in range(n)]
