// Registers the page's service worker (sw.js), which keeps every file of
// the page so that after the first visit the game loads and plays with no
// network. Only a page served over HTTP has one: korqun-web writes it beside
// a page in a folder, and a page opened from the disk can run none.
if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
  // Where the browser allows none (storage denied, an embedded page), the
  // page plays as before, with the network.
  navigator.serviceWorker.register('sw.js').catch((error) => {
    console.warn(`This page will not play offline: ${error.message}`);
  });
}
