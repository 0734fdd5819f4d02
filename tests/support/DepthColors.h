#ifndef TESTS_SUPPORT_DEPTHCOLORS_H
#define TESTS_SUPPORT_DEPTHCOLORS_H

#include <functional>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

// The five colour depths a bitmap can have.
const std::vector<int>& ColorDepths();

// How a target of to_depth shows a pixel of from_depth: its red, green and
// blue read at its own depth (an 8-bit one through the selected palette) and
// packed at to_depth. A 32-bit pixel on a 32-bit target is itself.
int ColorAtDepth(int from_depth, int to_depth, int color);

// A 6 x 4 picture at depth: the mask colour all round a 4 x 2 block of red,
// green, blue, white, black, yellow, cyan and one more mask pixel, colours
// that every depth and Allegro's default palette hold (an 8-bit picture is
// made through the selected palette). At 32 bits every
// colour has alpha 255, so that a translucent draw shows it as it is.
BITMAP* CreateDepthPicture(int depth);

// Runs check(picture, to) for a CreateDepthPicture of every depth and a
// target of every depth to, with the default palette selected (an 8-bit
// side goes through it) and "<from> bits on <to> bits" traced. The picture
// is destroyed after its last check.
void ForEveryPairOfDepths(const std::function<void(BITMAP* picture, int to)>& check);

// Whether target shows picture drawn with its top-left corner at (x, y),
// each pixel as a scale x scale block: the picture's colours at the target's
// depth (ColorAtDepth), and background all round it. Where the picture has
// its mask colour the target shows background when masked is true; when it
// is false those pixels are not looked at (a plain draw gives the mask
// colour whatever a blit or a stretch makes of it). The alpha byte of a
// 32-bit target is not compared: a translucent draw may leave there what it
// likes. Names the first pixel that differs.
::testing::AssertionResult ShowsDepthPicture(BITMAP* target, BITMAP* picture, int x, int y, int scale,
                                             bool masked, int background);

#endif
