// The checks a vehicle's parameters must pass before a controller is made on
// them, where its wheels sit on the body, and how the engine's drive and the
// brakes are shared among the axles.
#pragma once

#include "interfaces/iqphysicskeys.h"

#include <string>
#include <vector>

// One wheel as the parameters place it (body space, inches).
struct VehicleWheelLayout_t
{
	int axle = 0;
	// Where the wheel's ray starts: the wheel's centre with the spring fully in.
	Vector rayStart{0.0f, 0.0f, 0.0f};
	float radius = 0.0f;
	float travel = 0.0f;
};

// Empty when the parameters can make a vehicle, else the reason they cannot.
std::string VehicleParametersFault(const physvehicledesc_t &parameters);
// Front left, front right, then the next axle's wheels, left to right.
std::vector<VehicleWheelLayout_t> LayOutVehicleWheels(const physvehicledesc_t &parameters);
// Each axle's share (summing to 1) of the engine's drive and of the brakes:
// its factor over the sum of the factors, or an even share when all are 0.
std::vector<float> VehicleDriveShares(const physvehicledesc_t &parameters);
std::vector<float> VehicleBrakeShares(const physvehicledesc_t &parameters);
