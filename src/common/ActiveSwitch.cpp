/*
 * Sets its object's active state outright, so repeated calls change nothing.
 */
#include "common/ActiveSwitch.h"

#include "platform/core/GameObject.h"

void ActiveSwitch::Show() { gameObject()->SetActive(true); }

void ActiveSwitch::Hide() { gameObject()->SetActive(false); }
