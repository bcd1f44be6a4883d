# An unknown request is answered with -32601; unknown notifications, those
# of "$/" included, and responses to no request of the server's are
# ignored.
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc":"2.0","id":2,"method":"textDocument/noSuchThing","params":{}}
<-- {"jsonrpc":"2.0","id":2,"error":{"code":-32601,"message":"unknown method textDocument/noSuchThing"}}
--> {"jsonrpc":"2.0","id":3,"method":"$/noSuchThing"}
<-- {"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"*"}}
--> {"jsonrpc":"2.0","method":"$/setTrace","params":{"value":"off"}}
--> {"jsonrpc":"2.0","method":"workspace/noSuchThing","params":{}}
--> {"jsonrpc":"2.0","id":77,"result":{"anything":1}}
--> {"jsonrpc":"2.0","id":4,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":4,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
