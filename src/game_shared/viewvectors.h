// The player's eye offsets and hull boxes, standing, crouched, observing and
// dead, as the game rules give them to the movement and the entity code of
// either library.
#pragma once

#include "ostrum1/mathlib/vector.h"

struct ViewVectors
{
	Vector m_vView;
	Vector m_vHullMin;
	Vector m_vHullMax;
	Vector m_vDuckHullMin;
	Vector m_vDuckHullMax;
	Vector m_vDuckView;
	Vector m_vObsHullMin;
	Vector m_vObsHullMax;
	Vector m_vDeadViewHeight;
};

// The game's own record.
const ViewVectors &DefaultViewVectors();

// The running rules' view vectors, or the game's default record while no rules
// are installed; each library answers with its own rules.
const ViewVectors &GameViewVectors();
