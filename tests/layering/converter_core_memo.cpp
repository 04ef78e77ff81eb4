// The converter's core makes the memo's text but never reaches the memo.
#include "labelmemo.h"
