// The whole window layer.
#pragma once

#include "kit/application.h"
#include "kit/button.h"
#include "kit/datasource.h"
#include "kit/font.h"
#include "kit/form.h"
#include "kit/label.h"
#include "kit/memo.h"
#include "kit/new.h"
