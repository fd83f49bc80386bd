#pragma once
// "%.Nf" in the C locale, whatever the process locale is: the numbers of
// exported text files (DXF, POV-Ray scripts) and of the estimates shown.
#include <string>

std::string FixedText(double value, int decimals);
