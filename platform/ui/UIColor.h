/*
 * A small value type whose constructors and named colours can all be evaluated at compile time.
 * Components are stored as given, with no clamping, so callers keep them in range. rgb255 divides
 * by 255.0 to avoid integer division, turning 51 into 0.2, while its alpha stays on 0 to 1.
 */
#pragma once

namespace lumora {

// A colour as red, green, blue and alpha on 0 to 1.
class UIColor {
public:
    // A default colour is fully transparent, unlike one built from three components, which is
    // opaque.
    constexpr UIColor() = default;
    constexpr UIColor(double r, double g, double b, double a = 1) : m_r(r), m_g(g), m_b(b), m_a(a) {}

    static constexpr UIColor colorWithRed(double r, double g, double b, double a) { return {r, g, b, a}; }
    static constexpr UIColor colorWithWhite(double w, double a) { return {w, w, w, a}; }
    // The client's usual form: components on 0 to 255.
    static constexpr UIColor rgb255(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
    static constexpr UIColor clearColor() { return {0, 0, 0, 0}; }
    static constexpr UIColor blackColor() { return {0, 0, 0}; }
    static constexpr UIColor whiteColor() { return {1, 1, 1}; }
    static constexpr UIColor grayColor() { return {0.5, 0.5, 0.5}; }
    static constexpr UIColor lightGrayColor() { return {2 / 3.0, 2 / 3.0, 2 / 3.0}; }
    static constexpr UIColor darkGrayColor() { return {1 / 3.0, 1 / 3.0, 1 / 3.0}; }
    static constexpr UIColor redColor() { return {1, 0, 0}; }
    static constexpr UIColor greenColor() { return {0, 1, 0}; }
    static constexpr UIColor blueColor() { return {0, 0, 1}; }
    static constexpr UIColor yellowColor() { return {1, 1, 0}; }
    static constexpr UIColor orangeColor() { return {1, 0.5, 0}; }

    // Replaces the alpha rather than multiplying it: 0.5 applied to a colour at 0.5 gives 0.5.
    constexpr UIColor colorWithAlphaComponent(double a) const { return {m_r, m_g, m_b, a}; }
    constexpr double red() const { return m_r; }
    constexpr double green() const { return m_g; }
    constexpr double blue() const { return m_b; }
    constexpr double alpha() const { return m_a; }
    constexpr bool isClear() const { return m_a <= 0; }
    // Compares all four components exactly, so two clear colours with different red, green or blue
    // are not equal.
    constexpr bool operator==(const UIColor&) const = default;

private:
    double m_r = 0, m_g = 0, m_b = 0, m_a = 0;
};

} // namespace lumora
