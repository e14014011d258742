// The one source of a target that holds a precompiled header for others (cmake/LumoraTargets.cmake).
