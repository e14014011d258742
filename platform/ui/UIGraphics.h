#pragma once

typedef struct _cairo cairo_t;

namespace lumora {

// The context that drawRect draws into, set by the renderer around each call.
cairo_t* UIGraphicsGetCurrentContext();

// Makes `cr` current for its lifetime and restores the previous one after.
class UIGraphicsContextScope {
public:
    explicit UIGraphicsContextScope(cairo_t* cr);
    ~UIGraphicsContextScope();
    UIGraphicsContextScope(const UIGraphicsContextScope&) = delete;
    UIGraphicsContextScope& operator=(const UIGraphicsContextScope&) = delete;

private:
    cairo_t* m_previous;
};

} // namespace lumora
