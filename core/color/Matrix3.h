#pragma once

#include <array>
#include <cstddef>

// 3 × 3 matrices of doubles acting on three-component vectors (colour-space changes), row-major.
namespace Matrix3 {

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

// m · v. Inline: the simulations multiply once per pixel of the magnifier.
constexpr Vector multiply(const Matrix& m, const Vector& v)
{
    Vector out {};
    for (std::size_t row = 0; row < 3; ++row)
        out[row] = m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2];
    return out;
}

// The inverse by cofactors; the matrix must be invertible (a zero determinant gives infinities).
constexpr Matrix inverse(const Matrix& m)
{
    const auto cofactor = [&m](std::size_t row, std::size_t column) {
        const std::size_t r0 = (row + 1) % 3;
        const std::size_t r1 = (row + 2) % 3;
        const std::size_t c0 = (column + 1) % 3;
        const std::size_t c1 = (column + 2) % 3;
        return m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
    };
    const double determinant = m[0][0] * cofactor(0, 0) + m[0][1] * cofactor(0, 1) + m[0][2] * cofactor(0, 2);
    Matrix out {};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column)
            out[row][column] = cofactor(column, row) / determinant;
    }
    return out;
}

} // namespace Matrix3
