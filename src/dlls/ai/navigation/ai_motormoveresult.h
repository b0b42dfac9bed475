// MotorMoveResult: how one step of the motor ended.
#pragma once

enum MotorMoveResult : int
{
	MOTOR_MOVE_FAILED = 0,
	MOTOR_MOVE_SUCCESS = 1,
	// Moved as far as it could; an NPC stopped it.
	MOTOR_MOVE_BLOCKED_NPC = 2,
	// Moved as far as it could; something other than an NPC stopped it.
	MOTOR_MOVE_BLOCKED = 3,
	// Stopped by the step's move target.
	MOTOR_MOVE_HIT_TARGET = 4,
};
