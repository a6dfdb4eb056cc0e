// Registers the handler for templates: the header alone is included by no other file.
#include "panels/helpers/Button_PointerEvent_Handler.h"
