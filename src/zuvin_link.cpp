// Anchors the application library; every folder contributes its objects.
