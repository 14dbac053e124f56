#pragma once

// Once per flight step: at most one ground strike or fortress hit acts.
void checkImpacts();
void burnFortress(float x1, float x2, float y1, float y2);
