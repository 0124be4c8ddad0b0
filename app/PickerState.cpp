#include "app/PickerState.h"

PickerStateValues PickerState;
