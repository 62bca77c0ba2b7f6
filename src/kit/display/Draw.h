#pragma once
// Drawing a display tree into bitmap pixels on the CPU: affine placement, nearest or bilinear
// sampling, colour transforms combined down the tree and "over" alpha compositing onto what the
// target already holds. The result does not depend on a GPU, so baked pictures are exact.
#include "kit/Bitmap.h"
#include "kit/Math.h"
#include "kit/display/DisplayObject.h"

namespace kit::display {

// Draws `root` and everything below it into `target`. The root's own matrix, colour transform,
// alpha and visibility are not applied (the tree is drawn as it is, in its own coordinates), and
// `extra` then maps those coordinates to target pixels. With `smoothing` off every bitmap is sampled
// nearest; with it on, bitmaps whose own `smoothing` is set are filtered bilinearly.
void draw(Bitmap& target, const DisplayObject& root, bool smoothing = true, const Matrix& extra = Matrix());

// The largest bitmap side the game makes: the renderer's maximum texture size when a GL context
// exists, 4096 otherwise.
int maxBitmapSize();

}  // namespace kit::display
