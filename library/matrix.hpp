#pragma once
// Column-major matrix with 1-based (row, column) access, sized once at run time.
#include <cassert>
#include <cstddef>
#include <algorithm>
#include <vector>

namespace mvk {

template <typename T>
class Matrix {
 public:
  Matrix() = default;
  Matrix(int rows, int cols, T fill = T{}) { resize(rows, cols, fill); }

  void resize(int rows, int cols, T fill = T{}) {
    rows_ = rows;
    cols_ = cols;
    v_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), fill);
  }
  void fill(T value) { std::fill(v_.begin(), v_.end(), value); }

  int rows() const { return rows_; }
  int cols() const { return cols_; }

  T& operator()(int r, int c) {
    assert(r >= 1 && r <= rows_ && c >= 1 && c <= cols_);
    return v_[index(r, c)];
  }
  const T& operator()(int r, int c) const {
    assert(r >= 1 && r <= rows_ && c >= 1 && c <= cols_);
    return v_[index(r, c)];
  }

  // Pointer to row 1 of column c (0-based within the column: col(c)[0] is (1, c)).
  T* col(int c) {
    assert(c >= 1 && c <= cols_);
    return v_.data() + static_cast<std::size_t>(c - 1) * rows_;
  }
  const T* col(int c) const {
    assert(c >= 1 && c <= cols_);
    return v_.data() + static_cast<std::size_t>(c - 1) * rows_;
  }

  T* data() { return v_.data(); }
  const T* data() const { return v_.data(); }

 private:
  std::size_t index(int r, int c) const {
    return static_cast<std::size_t>(c - 1) * rows_ + static_cast<std::size_t>(r - 1);
  }
  int rows_ = 0;
  int cols_ = 0;
  std::vector<T> v_;
};

}  // namespace mvk
