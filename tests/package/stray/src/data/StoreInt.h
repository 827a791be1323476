// Fixture: internal to data/.
#pragma once
