// Three-component single-precision vector: positions, directions and velocities throughout the engine.
#pragma once

class cVector3
{
public:
    float x, y, z;

    cVector3() : x(0.0f), y(0.0f), z(0.0f) {}
    cVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    cVector3 operator+(const cVector3& v) const { return cVector3(x + v.x, y + v.y, z + v.z); }
    cVector3 operator-(const cVector3& v) const { return cVector3(x - v.x, y - v.y, z - v.z); }
    cVector3 operator-() const { return cVector3(-x, -y, -z); }
    cVector3& operator-=(const cVector3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    cVector3 operator*(float factor) const { return cVector3(x * factor, y * factor, z * factor); }
    // One division and three multiplications, as the callers' rounding expects.
    cVector3 operator/(float divisor) const
    {
        const float reciprocal = 1.0f / divisor;
        return cVector3(x * reciprocal, y * reciprocal, z * reciprocal);
    }

    float Dot(const cVector3& v) const { return x * v.x + y * v.y + z * v.z; }
    // this x v, right-handed.
    cVector3 Cross(const cVector3& v) const { return cVector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x); }
    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const;

    // Scales to length 1; a zero vector stays zero.
    void Normalize();
    // Scales to the given length; a zero vector has no direction and stays zero.
    void SetLength(float length);
    // True when all three components are zero of either sign.
    bool IsZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
};
