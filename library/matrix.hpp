#pragma once
// Column-major matrix with 1-based (row, column) access, sized once at run time, and a
// 1-based view of a vector. A matrix's storage comes zero-filled from the system and is not
// written on allocation, so a large matrix costs memory only for the pages actually written.
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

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

// Work storage of n values counted from 0, sized once for a capacity. Like a matrix its
// storage comes zero-filled from the system and is not written on allocation: a routine
// writes the part its data set uses before reading it.
template <typename T>
class Buffer {
 public:
  Buffer() = default;
  explicit Buffer(int n) : m_(std::max(n, 0), 1) {}

  T& operator[](std::size_t i) {
    assert(i < size());
    return m_.data()[i];
  }
  const T& operator[](std::size_t i) const {
    assert(i < size());
    return m_.data()[i];
  }
  T* data() { return m_.data(); }
  const T* data() const { return m_.data(); }
  std::size_t size() const { return static_cast<std::size_t>(m_.rows()); }
  T* begin() { return data(); }
  T* end() { return data() + size(); }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }

 private:
  Matrix<T> m_;
};

// A view of n consecutive values counted from 1: v(1) is the first value, v(n) the last.
// It holds a pointer to the first value, never to the place before it, so routines written
// with 1-based indices index their arrays without pointer arithmetic outside them. T may be
// const; the view does not own the values.
template <typename T>
class Vec1 {
 public:
  using value_type = std::remove_const_t<T>;

  Vec1() = default;
  // n values from first (first may be null when n is 0).
  Vec1(T* first, int n) : p_(first), n_(n) { assert(n >= 0 && (first != nullptr || n == 0)); }
  // The first n values of a vector (all of them when n is left out).
  explicit Vec1(std::vector<value_type>& v) : Vec1(v.data(), static_cast<int>(v.size())) {}
  Vec1(std::vector<value_type>& v, int n) : Vec1(v.data(), n) {
    assert(static_cast<std::size_t>(n) <= v.size());
  }
  explicit Vec1(const std::vector<value_type>& v)
    requires std::is_const_v<T>
      : Vec1(v.data(), static_cast<int>(v.size())) {}
  Vec1(const std::vector<value_type>& v, int n)
    requires std::is_const_v<T>
      : Vec1(v.data(), n) {
    assert(static_cast<std::size_t>(n) <= v.size());
  }
  // Column c of a matrix, rows 1..rows().
  Vec1(Matrix<value_type>& m, int c) : Vec1(m.col(c), m.rows()) {}
  Vec1(const Matrix<value_type>& m, int c)
    requires std::is_const_v<T>
      : Vec1(m.col(c), m.rows()) {}
  // A writable view reads as a read-only one.
  operator Vec1<const value_type>() const
    requires(!std::is_const_v<T>)
  {
    return Vec1<const value_type>(p_, n_);
  }

  T& operator()(int i) const {
    assert(i >= 1 && i <= n_);
    return p_[i - 1];
  }
  T& operator[](int i) const { return (*this)(i); }

  int size() const { return n_; }
  // The first value (element 1), as a 0-based pointer for routines that take one.
  T* data() const { return p_; }

 private:
  T* p_ = nullptr;
  int n_ = 0;
};

}  // namespace mvk
