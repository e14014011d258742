// What every test file includes, compiled once per test binary: the standard headers and the
// test frameworks, whose parsing is a good part of a test file's compile.
#pragma once
#include "cmake/lumora_pch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
