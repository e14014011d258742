/*
 * Keeps a current drawing context for each thread. Scopes may nest, each restoring the one before;
 * outside them it is null.
 */
#include "platform/ui/UIGraphics.h"

namespace lumora {

namespace {
thread_local cairo_t* g_current = nullptr;
}

cairo_t* UIGraphicsGetCurrentContext()
{
    return g_current;
}

UIGraphicsContextScope::UIGraphicsContextScope(cairo_t* cr) : m_previous(g_current)
{
    g_current = cr;
}

UIGraphicsContextScope::~UIGraphicsContextScope()
{
    g_current = m_previous;
}

} // namespace lumora
