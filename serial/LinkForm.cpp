/*
 * Defines the window pointer that the link code shares, initially null.
 */
#include "serial/LinkForm.h"

TLinkForm* Form1 = nullptr;
