#pragma once
// Column-major matrix with 1-based (row, column) access, sized once at run time.
// Its storage comes zero-filled from the system and is not written on allocation, so a large
// matrix costs memory only for the pages that are actually written (capacities stay cheap).
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <new>
#include <type_traits>

namespace mvk {

template <typename T>
class Matrix {
  static_assert(std::is_trivially_copyable_v<T>, "cells are plain numbers");

 public:
  Matrix() = default;
  Matrix(int rows, int cols, T fill = T{}) { resize(rows, cols, fill); }
  Matrix(const Matrix& o) { *this = o; }
  Matrix& operator=(const Matrix& o) {
    if (this != &o) {
      resize(o.rows_, o.cols_);
      if (size() > 0) std::memcpy(v_.get(), o.v_.get(), size() * sizeof(T));
    }
    return *this;
  }
  Matrix(Matrix&& o) noexcept { *this = std::move(o); }
  Matrix& operator=(Matrix&& o) noexcept {
    v_ = std::move(o.v_);
    rows_ = o.rows_;
    cols_ = o.cols_;
    o.rows_ = o.cols_ = 0;
    return *this;
  }

  // rows x cols cells, all zero; only a fill value other than zero is written.
  void resize(int rows, int cols, T fill = T{}) {
    rows_ = rows;
    cols_ = cols;
    v_.reset();
    if (size() > 0) {
      v_.reset(static_cast<T*>(std::calloc(size(), sizeof(T))));
      if (!v_) throw std::bad_alloc();
    }
    if (!is_zero(fill)) this->fill(fill);
  }
  // Every cell (use on small matrices; large ones fill the rows and columns a data set uses).
  void fill(T value) { std::fill(v_.get(), v_.get() + size(), value); }
  // Rows r1..r2 of columns c1..c2 (empty ranges do nothing).
  void fill(T value, int r1, int r2, int c1, int c2) {
    if (r1 > r2) return;
    for (int c = c1; c <= c2; ++c) std::fill(col(c) + (r1 - 1), col(c) + r2, value);
  }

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
    return v_.get() + static_cast<std::size_t>(c - 1) * rows_;
  }
  const T* col(int c) const {
    assert(c >= 1 && c <= cols_);
    return v_.get() + static_cast<std::size_t>(c - 1) * rows_;
  }

  T* data() { return v_.get(); }
  const T* data() const { return v_.get(); }

 private:
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  static bool is_zero(T v) {
    const T zero{};
    return std::memcmp(&v, &zero, sizeof(T)) == 0;
  }
  std::size_t size() const { return static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_); }

  std::size_t index(int r, int c) const {
    return static_cast<std::size_t>(c - 1) * rows_ + static_cast<std::size_t>(r - 1);
  }
  int rows_ = 0;
  int cols_ = 0;
  std::unique_ptr<T[], Free> v_;
};

}  // namespace mvk
