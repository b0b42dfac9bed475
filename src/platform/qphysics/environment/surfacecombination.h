// How the surfaces of two touching bodies combine (Bullet asks per contact):
// friction is sqrt(a x b) of the two surfaces' friction, elasticity the larger
// of the two elasticities. A body whose model's pieces name their own surfaces
// (contactsurfaces.h) combines, at each contact, the surface of the piece touched.
#pragma once

// Sets the rule for every Bullet world of the process; repeated calls change nothing.
void InstallSurfaceCombination();
