// IInterpolatedVar: what an entity's variable map holds for one interpolated
// member, and the type flags that say when the member's history is recorded and
// how it is interpolated.
#pragma once

// The member's history is recorded when the animation time changes.
constexpr int HISTORY_ON_ANIMATION = 0x1;
// The member's history is recorded when origin, angles or simulation time change.
constexpr int HISTORY_ON_SIMULATION = 0x2;
// The entity records the member's history itself.
constexpr int HISTORY_BY_OWNER = 0x4;
// The entity interpolates the member itself.
constexpr int INTERPOLATION_BY_OWNER = 0x8;
// Never interpolate through three samples (the Hermite path).
constexpr int INTERPOLATION_LINEAR = 0x10;

class IInterpolatedVar
{
public:
	// Watches the member at pValue with the given type flags.
	virtual void Setup(void *pValue, int type) = 0;
	// Seconds behind the current time that interpolation aims at.
	virtual void SetInterpolationAmount(float seconds) = 0;
	// Records the member's current value as its value at changeTime.
	virtual void NoteChanged(float changeTime) = 0;
	// Forgets the history and fills it with the current value at the client's time.
	virtual void Reset() = 0;
	// Writes into the member its value at currentTime minus the amount.
	virtual void Interpolate(float currentTime) = 0;
	virtual int GetType() const = 0;
	// Puts back into the member the value it had at the last NoteChanged.
	virtual void RestoreToLastNetworked() = 0;
	// Takes over the other variable's history when it is of the same kind.
	virtual void Copy(IInterpolatedVar *pSrc) = 0;
	virtual ~IInterpolatedVar() = default;
};
