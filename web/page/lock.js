// One tab plays a game at a time, as one console interpreter plays a game
// folder: the page holds a lock of its game (the Web Locks API) from the
// moment it takes it until the page is gone. A tab that cannot take it is
// told that the game is being played elsewhere. Where the browser has no
// such locks, every tab plays.

export class GameLock {
  constructor(gameId, locks = globalThis.navigator?.locks) {
    this.name = 'korqun:' + gameId;
    this.locks = locks;
    this.held = !locks;
  }

  // Takes the lock when it is free; true when this page holds it.
  async take() {
    if (this.held) return true;
    this.held = await new Promise((resolve) => {
      this.locks.request(this.name, { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        // Held for as long as the page lives.
        return lock === null ? undefined : new Promise(() => {});
      }).catch(() => resolve(true));  // refused by the browser: no lock to hold
    });
    return this.held;
  }
}
