// IServerEntity: a server entity as the engine reaches it beyond its handle and
// collideable: the model it shows.
#pragma once

#include "interfaces/iserverunknown.h"
#include "interfaces/string_t.h"

class IServerEntity : public IServerUnknown
{
public:
	virtual int GetModelIndex() const = 0;
	virtual string_t GetModelName() const = 0;
	virtual void SetModelIndex(int index) = 0;
};
