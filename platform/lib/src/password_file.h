#pragma once

#include "csa/lib/password_file.h"
