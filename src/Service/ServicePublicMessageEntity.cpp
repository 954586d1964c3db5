#include "Service/ServicePublicMessageEntity.h"
