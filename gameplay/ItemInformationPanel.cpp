#include "gameplay/ItemInformationPanel.h"
