#pragma once
// An environment variable given a value, or none, for as long as the object lives; processes
// started meanwhile get it so.
#include "platform/foundation/ProcessEnvironment.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

class ScopedVariable {
public:
    ScopedVariable(std::string name, const std::optional<std::string>& value) : m_name(std::move(name))
    {
        if (const char* was = std::getenv(m_name.c_str()))
            m_was = was;
        give(value);
    }
    ~ScopedVariable() { give(m_was); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void give(const std::optional<std::string>& value)
    {
        if (value)
            lumora::ProcessEnvironment::set(m_name, *value);
        else
            lumora::ProcessEnvironment::unset(m_name);
    }

    std::string m_name;
    std::optional<std::string> m_was;
};
