#include "Login/ZVLoginButton.h"
