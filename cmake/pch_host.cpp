// The one source of a precompiled-header host target (cmake/KorTargets.cmake):
// the header is what it exists for.
