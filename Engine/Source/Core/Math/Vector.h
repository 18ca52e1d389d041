#pragma once
// A point or direction in space, X, Y, Z.
#include "Core/CoreTypes.h"

struct FVector
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    constexpr FVector() = default;
    constexpr FVector(double InX, double InY, double InZ) : X(InX), Y(InY), Z(InZ) {}
    constexpr bool operator==(const FVector& O) const { return X == O.X && Y == O.Y && Z == O.Z; }
};
