#ifndef TESTS_SUPPORT_CAMERAS_H
#define TESTS_SUPPORT_CAMERAS_H

#include <memory>

#include <allegro.h>

#include "widgets/Camera.h"

// A camera, or a zoom camera, over pic (not owned) in area, showing 100 x 50
// pixels from its corner: the two kinds that share the camera's drags and
// moves, made alike so that one test covers both.
std::unique_ptr<Camera> MakeCamera(bool zooms, BITMAP* pic, const Rectangle& area);

#endif
