// What every test file includes, compiled once for all of them: the standard headers and the
// test frameworks, whose parsing is a good part of a test file's compile, and the JSON library,
// which a third of them include (a second less each). Project headers stay out: an edit to one
// would recompile every test.
#pragma once
#include "cmake/lumora_pch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
