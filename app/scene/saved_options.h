#pragma once
// "Override saved options": while set, reading a function or a material
// keeps the preview options of a new one (the current defaults) instead of
// those the file holds. One setting for the process, off at start; the
// settings file keeps it and the Options dialog changes it.
#include <cstdint>

std::uint8_t OverrideSavedOptions();
void SetOverrideSavedOptions(std::uint8_t on);
