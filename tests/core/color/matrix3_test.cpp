#include "core/color/Matrix3.h"

#include <gtest/gtest.h>

using Matrix3::inverse;
using Matrix3::Matrix;
using Matrix3::multiply;
using Matrix3::Vector;

namespace {

Matrix product(const Matrix& a, const Matrix& b)
{
    Matrix out {};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column)
            out[row][column] = a[row][0] * b[0][column] + a[row][1] * b[1][column] + a[row][2] * b[2][column];
    }
    return out;
}

} // namespace

TEST(Matrix3, MultipliesRowsByTheVector)
{
    const Matrix m { { { 1, 2, 3 }, { 0, -1, 4 }, { 5, 0, 0.5 } } };
    EXPECT_EQ(multiply(m, { 1, 10, 100 }), (Vector { 321, 390, 55 }));
}

// An integer matrix of determinant 1 has an integer inverse, exact in doubles; one with no zero entry and
// a determinant far from 1 (the cone-response matrix of the simulations) gives the identity back.
TEST(Matrix3, InverseUndoesTheMatrix)
{
    const Matrix unimodular { { { 2, 3, 1 }, { 1, 2, 1 }, { 1, 1, 1 } } };
    EXPECT_EQ(inverse(unimodular), (Matrix { { { 1, -2, 1 }, { 0, 1, -1 }, { -1, 1, 1 } } }));

    const Matrix cones { {
        { 17.8824, 43.5161, 4.11935 },
        { 3.45565, 27.1554, 3.86714 },
        { 0.0299566, 0.184309, 1.46709 },
    } };
    for (const Matrix& identity : { product(cones, inverse(cones)), product(inverse(cones), cones) }) {
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t column = 0; column < 3; ++column)
                EXPECT_NEAR(identity[row][column], row == column ? 1.0 : 0.0, 1e-12) << row << ", " << column;
        }
    }
}
