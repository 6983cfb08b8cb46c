#include "MyFunc.h"
