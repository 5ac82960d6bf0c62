// SPDX-License-Identifier: GPL-3.0-or-later
// The speaking character and its voice live in this library.
