#include "engine/foundation/time_variable_param.h"

// The four kinds of animated property the engine knows.
template class TTimeVariableParam<TPositionFrame>;
template class TTimeVariableParam<TMatrixFrame>;
template class TTimeVariableParam<TFloatFrame>;
template class TTimeVariableParam<TLogFloatFrame>;
