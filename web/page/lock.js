// One tab plays a game at a time, as one console interpreter plays a game
// folder: the page holds a lock of its game (the Web Locks API) from the
// moment it takes it until the page is gone. A tab that cannot take it is
// told that the game is being played elsewhere, and may wait for the lock to
// come free: it does when the tab that holds it closes. Where the browser
// has no such locks, or refuses them, every tab plays.

export class GameLock {
  constructor(gameId, locks = globalThis.navigator?.locks) {
    this.name = 'korqun:' + gameId;
    this.locks = locks;
    this.held = !locks;
    this.waiting = null;
  }

  // Asks for the lock; resolves to true once this page holds it, or where
  // the browser refuses locks.
  request(options) {
    return new Promise((resolve) => {
      const granted = (lock) => {
        resolve(lock !== null);
        // Held for as long as the page lives.
        return lock === null ? undefined : new Promise(() => {});
      };
      try {
        this.locks.request(this.name, options, granted).catch(() => resolve(true));
      } catch {
        resolve(true);  // refused by the browser: no lock to hold
      }
    });
  }

  // Takes the lock when it is free; true when this page holds it.
  async take() {
    if (!this.held) this.held = await this.request({ ifAvailable: true });
    return this.held;
  }

  // Resolves once this page holds the lock: at once where it does, else
  // when every tab that held it or waited for it before has closed.
  whenFree() {
    if (this.held) return Promise.resolve();
    this.waiting ??= this.request({}).then(() => { this.held = true; });
    return this.waiting;
  }
}
