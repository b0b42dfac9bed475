// ISpriteFade: what an entity carrying a sprite (a gib, say) asks of it: fade
// its brightness to nothing over a time and then go.
#pragma once

class ISpriteFade
{
public:
	// Fades the brightness to 0 over the time, then removes the sprite.
	virtual void FadeAndDie(float flDuration) = 0;

protected:
	~ISpriteFade() = default;
};
