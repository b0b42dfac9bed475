// Offers a material proxy class to the engine's material system through the
// library's interface registry, under the proxy's name followed by
// MATERIAL_PROXY_INTERFACE_SUFFIX ("Sine_IMaterialProxy003"). Every request
// makes a new object, with its variables unset; the material system owns it
// and lets it go through its Release.
#pragma once

#include "interfaces/imaterialproxy.h"
#include "ostrum1/interface/interface.h"

#define PUBLISH_MATERIAL_PROXY(className, proxyName)                            \
	static void *Create##className##MaterialProxy()                             \
	{                                                                           \
		return static_cast<IMaterialProxy *>(new className);                    \
	}                                                                           \
	static InterfaceRegistration s_##className##MaterialProxyRegistration(      \
		Create##className##MaterialProxy, proxyName MATERIAL_PROXY_INTERFACE_SUFFIX)
