// The environment's motion, shadow and fluid controllers: making, destroying
// and running them before each substep.
#include "qphysics/controllers/physicsfluidcontroller.h"
#include "qphysics/controllers/physicsmotioncontroller.h"
#include "qphysics/controllers/physicsshadowcontroller.h"
#include "qphysics/environment/physicsenvironment.h"
#include "qphysics/objects/physicsobject.h"
#include "qphysics/qphysicsfactory.h"
#include "qphysics/surfaces/physicssurfaceprops.h"

#include <algorithm>

namespace
{
// Takes the controller out of the list; while a substep runs it is kept in the
// waiting list until the substep's end.
template <typename Controller, typename Interface>
void EnvironmentRemoveController(std::vector<std::unique_ptr<Controller>> &controllers,
								 std::vector<std::unique_ptr<Controller>> &waiting, Interface *pController,
								 bool simulating)
{
	auto it = std::find_if(controllers.begin(), controllers.end(),
						   [pController](const auto &controller) { return controller.get() == pController; });
	// A pointer the list does not hold, such as null, changes nothing.
	if (it == controllers.end())
		return;
	// The move hands ownership to the waiting list and leaves an empty entry for the erase below.
	// Outside a substep nothing is moved, so that erase destroys the controller at once.
	if (simulating)
		waiting.push_back(std::move(*it));
	controllers.erase(it);
}
} // namespace

IPhysicsMotionController *CPhysicsEnvironment::CreateMotionController(IMotionEvent *pHandler)
{
	m_MotionControllers.push_back(std::make_unique<CPhysicsMotionController>(pHandler));
	// The three kinds of controller draw their serials from this one counter, so no two made in a
	// row share a number.
	m_MotionControllers.back()->SetSaveSerial(m_nNextThingSerial++);
	return m_MotionControllers.back().get();
}

void CPhysicsEnvironment::DestroyMotionController(IPhysicsMotionController *pController)
{
	for (const std::unique_ptr<CPhysicsMotionController> &controller : m_MotionControllers)
	{
		// The search proves the pointer belongs to this environment before it is passed on, and it
		// comes before the removal, which may free the controller.
		if (controller.get() == pController)
			ForgetInRestore(controller.get());
	}
	EnvironmentRemoveController(m_MotionControllers, m_DestroyedMotionControllers, pController, DefersDestruction());
}

IPhysicsShadowController *CPhysicsEnvironment::CreateShadowController(IPhysicsObject *pObject, bool allowTranslation,
																	  bool allowRotation)
{
	CPhysicsObject *pBody = FindObject(pObject);
	// A body the environment does not find gets no controller, and no serial is used up.
	if (!pBody)
		return nullptr;
	m_ShadowControllers.push_back(std::make_unique<CPhysicsShadowController>(pBody, allowTranslation, allowRotation));
	m_ShadowControllers.back()->SetSaveSerial(m_nNextThingSerial++);
	// The body keeps a plain pointer while the list owns the controller, so
	// DestroyShadowController has to clear it again.
	pBody->SetShadowController(m_ShadowControllers.back().get());
	return m_ShadowControllers.back().get();
}

void CPhysicsEnvironment::DestroyShadowController(IPhysicsShadowController *pController)
{
	// The pointer is only compared until it is found in the list: calling GetObject on null or on
	// a controller already freed would read bad memory.
	const bool bHeld = std::any_of(m_ShadowControllers.begin(), m_ShadowControllers.end(),
								   [pController](const auto &controller) { return controller.get() == pController; });
	auto *pBody = bHeld ? static_cast<CPhysicsObject *>(pController->GetObject()) : nullptr;
	// The body may have been given a newer controller since. If A and then B were made for one
	// body, it points at B, and destroying A must leave that alone.
	if (pBody && pBody->GetShadowController() == pController)
		pBody->SetShadowController(nullptr);
	EnvironmentRemoveController(m_ShadowControllers, m_DestroyedShadowControllers, pController, DefersDestruction());
}

IPhysicsFluidController *CPhysicsEnvironment::CreateFluidController(IPhysicsObject *pFluidObject,
																	const physfluidparams_t &params)
{
	CPhysicsObject *pBody = FindObject(pFluidObject);
	if (!pBody)
		return nullptr;
	float density = 0.0f;
	// Only the density is asked for, from the material of the volume's own body. It is read once
	// here, so the controller keeps this value; it stays 0 if the lookup writes nothing.
	PhysicsSurfaceProps().GetPhysicsProperties(pBody->GetMaterialIndex(), &density, nullptr, nullptr, nullptr);
	m_FluidControllers.push_back(std::make_unique<CPhysicsFluidController>(pBody, params, density));
	m_FluidControllers.back()->SetSaveSerial(m_nNextThingSerial++);
	return m_FluidControllers.back().get();
}

void CPhysicsEnvironment::DestroyFluidController(IPhysicsFluidController *pController)
{
	// Its bodies are not told they left, but wake; a controller made later at
	// the same address starts unchecked.
	WakeBodiesInFluid(static_cast<CPhysicsFluidController *>(pController));
	// Entries pair a fluid with something in it, so every pair whose fluid is this one goes.
	std::erase_if(m_InFluid, [pController](const auto &entry) { return entry.first == pController; });
	m_CheckedFluids.erase(static_cast<CPhysicsFluidController *>(pController));
	// The removal stays last, because outside a substep it frees the controller that the steps
	// above still use.
	EnvironmentRemoveController(m_FluidControllers, m_DestroyedFluidControllers, pController, DefersDestruction());
}

void CPhysicsEnvironment::RunControllers()
{
	// Handlers may make or destroy controllers while they run, which would upset a walk over the
	// owning list, so the walk uses a copy. A controller made meanwhile first runs in the next
	// substep.
	std::vector<CPhysicsMotionController *> motion;
	for (const std::unique_ptr<CPhysicsMotionController> &controller : m_MotionControllers)
		motion.push_back(controller.get());
	// Higher priorities run first, and the stable sort keeps equal ones in the order they were
	// made: priorities 1, 5, 5 run as second, third, first.
	std::stable_sort(motion.begin(), motion.end(), [](const CPhysicsMotionController *pA, const CPhysicsMotionController *pB) {
		return pA->GetPriority() > pB->GetPriority();
	});
	for (CPhysicsMotionController *pController : motion)
	{
		// A handler may destroy a controller that has not run yet.
		const bool bLive = std::any_of(m_MotionControllers.begin(), m_MotionControllers.end(),
									   [pController](const auto &controller) { return controller.get() == pController; });
		// A destroyed controller has left the list even when the waiting list still keeps it
		// alive, so it is not run either way.
		if (bLive)
			pController->Run(m_flTimestep);
	}
	Vector gravity;
	GetGravity(&gravity);
	for (const std::unique_ptr<CPhysicsShadowController> &controller : m_ShadowControllers)
		controller->Run(m_flTimestep, gravity);
	// The fluid gets all the bodies and picks out the floating ones itself, since nothing is
	// attached to it beforehand.
	for (const std::unique_ptr<CPhysicsFluidController> &controller : m_FluidControllers)
		controller->Run(m_flTimestep, gravity, m_Objects.Everything());
}

// Has to be called before a body is freed: motion controllers hold plain pointers to their bodies
// and a fluid controller to its volume, and both would be used again in the next substep.
void CPhysicsEnvironment::ForgetInControllers(CPhysicsObject *pObject)
{
	for (const std::unique_ptr<CPhysicsMotionController> &controller : m_MotionControllers)
		controller->DetachObject(pObject);
	for (const std::unique_ptr<CPhysicsShadowController> &controller : m_ShadowControllers)
		controller->Forget(pObject);
	for (const std::unique_ptr<CPhysicsFluidController> &controller : m_FluidControllers)
		controller->Forget(pObject);
}
