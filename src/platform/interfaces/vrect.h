// vrect_t: a rectangle of the screen in pixels.
#pragma once

struct vrect_t
{
	int x;
	int y;
	int width;
	int height;
};
